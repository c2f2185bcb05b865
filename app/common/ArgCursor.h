#pragma once

// The option values still to read, for a program's own options.
class ArgCursor {
public:
    ArgCursor(int argc, char** argv) : argc_(argc), argv_(argv) {}
    bool Done() const { return i_ >= argc_; }
    const char* Next() { return i_ < argc_ ? argv_[i_++] : nullptr; }

private:
    int argc_;
    char** argv_;
    int i_ = 1;
};
