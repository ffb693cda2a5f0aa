// An end of the program asked from outside (a signal) while a file is
// received over a checked stream waits until the exchange has closed: what
// arrived intact is kept, the other machine is told and left in step, and
// then the program ends.
#pragma once

class EndHold {
public:
    explicit EndHold(bool on);
    ~EndHold();
    EndHold(const EndHold&) = delete;
    EndHold& operator=(const EndHold&) = delete;

private:
    bool on_;
};
