// Placeholder until the cable lands.
int main() { return 0; }
