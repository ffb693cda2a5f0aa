// Placeholder entry point until the host options land.
int main() { return 0; }
