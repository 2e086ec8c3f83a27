// The C++ library's throw helpers that our code (through the library's
// headers) calls, in place of libstdc++'s own. Its own one file builds
// std::logic_error and its kind from a copy-on-write string, and so brings
// the whole second string implementation (and std::random_device, which
// lives beside it) into the program: a quarter of the executable, for
// errors that our size checks never let happen.
//
// Each throws what the library's would, with the same text, and our guards
// report it as they report any std::exception. Only the type of the length
// and range errors differs: nothing in the program catches those by type.
// Linked into the executable only; the tests link the library's own. A
// helper that a new call needs and that is not here brings libstdc++'s
// file back, and the link then fails on the helpers defined twice.
#include <cstdarg>
#include <cstddef>
#include <exception>
#include <new>

#if defined(__GLIBCXX__)
#include <bits/functexcept.h>

namespace {

// The text of a library error, made without allocating: the library's
// formats hold %zu, %s and %% only, as its own formatter knows them.
class TLibraryError : public std::exception {
public:
    explicit TLibraryError(const char* text) { Append(text); }
    TLibraryError(const char* format, va_list args) {
        for (const char* f = format; *f; ++f) {
            if (f[0] == '%' && f[1] == '%') {
                Append("%");
                ++f;
            } else if (f[0] == '%' && f[1] == 's') {
                Append(va_arg(args, const char*));
                ++f;
            } else if (f[0] == '%' && f[1] == 'z' && f[2] == 'u') {
                AppendNumber(va_arg(args, std::size_t));
                f += 2;
            } else {
                const char one[2] = {*f, '\0'};
                Append(one);
            }
        }
    }
    const char* what() const noexcept override { return text_; }

private:
    void Append(const char* text) {
        while (*text && length_ + 1 < sizeof text_) text_[length_++] = *text++;
        text_[length_] = '\0';
    }
    void AppendNumber(std::size_t n) {
        char digits[24];
        char* d = digits + sizeof digits;
        *--d = '\0';
        do {
            *--d = static_cast<char>('0' + n % 10);
            n /= 10;
        } while (n != 0);
        Append(d);
    }

    char text_[256] = {};
    std::size_t length_ = 0;
};

}  // namespace

namespace std {

void __throw_bad_alloc() { throw bad_alloc(); }
void __throw_bad_array_new_length() { throw bad_array_new_length(); }
void __throw_length_error(const char* text) { throw TLibraryError(text); }
void __throw_logic_error(const char* text) { throw TLibraryError(text); }
void __throw_out_of_range_fmt(const char* format, ...) {
    va_list args;
    va_start(args, format);
    TLibraryError error(format, args);
    va_end(args);
    throw error;
}

}  // namespace std
#endif
