// What goes wrong while compiling resources, and results that carry it.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace rc {

// A fault in an input file. line 0: the fault concerns the file as a whole.
struct Diagnostic {
    std::string file;
    int line = 0;
    std::string message;
};

// "FILE:LINE: message", or "FILE: message" without a line.
std::string format(const Diagnostic& diagnostic);

// A value or the reason there is none.
template <class T, class E = Diagnostic>
class Outcome {
public:
    Outcome(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Outcome(E error) : state_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    const E& error() const { return std::get<1>(state_); }

private:
    std::variant<T, E> state_;
};

}  // namespace rc
