#pragma once
#include <memory>
#include <string>

// Numbers written out in words in the device's language ("One Hundred" in English, "一百" in
// Chinese), each word capitalised. The formatter is made once, on first use, and kept for the
// life of the process.
class SpelledNumber {
public:
    static std::string text(long number);

    SpelledNumber();
    ~SpelledNumber();

private:
    struct Formatter;
    std::unique_ptr<Formatter> formatter_;
};
