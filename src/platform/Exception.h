// Exceptions that carry a message for the error box. Messages are Shift_JIS
// text, like every narrow string of the program.
#pragma once

#include <exception>
#include <string>
#include <utility>

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const std::string& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// A text that is no integer.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// The system refused a resource, such as a timer.
class EOutOfResources : public Exception {
public:
    using Exception::Exception;
};

// Steps that must all be tried although one of them may fail: the first
// failure is kept, and Raise raises it once the steps are done. So a save
// tells a failed write once, after every key, and a set applies the user's
// choice before it tells that the choice was not stored.
class DeferredFailure {
public:
    template <class Step>
    void Try(Step&& step) {
        try {
            step();
        } catch (const Exception&) {
            if (!failure_) failure_ = std::current_exception();
        }
    }
    bool Failed() const { return failure_ != nullptr; }
    void Raise() {
        if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
    }

private:
    std::exception_ptr failure_;
};
