// What can fail inside the platform and its tools: a value, or the error that says why there
// is none. `if (!r) return r.pass();` hands an error up to a caller of another value type.
#pragma once

#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace plat {

// The reason something failed, in words for the user.
struct Error {
    std::string reason;
};

// An error on its way up, for a Result of any value type with that error type.
template <class E>
struct Failed {
    E error;
};

template <class E>
Failed<E> failed(E error) {
    return {std::move(error)};
}
inline Failed<Error> failed(std::string reason) { return {Error{std::move(reason)}}; }

template <class T, class E = Error>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(E error) : state_(std::in_place_index<1>, std::move(error)) {}
    Result(Failed<E> f) : state_(std::in_place_index<1>, std::move(f.error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }
    const T& value() const& { return std::get<0>(state_); }
    T& value() & { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    const T& operator*() const& { return value(); }
    T& operator*() & { return value(); }
    const T* operator->() const { return &value(); }
    T* operator->() { return &value(); }
    T value_or(T fallback) const& { return ok() ? value() : std::move(fallback); }
    const E& error() const { return std::get<1>(state_); }
    // The error, to be returned by a caller whose own Result holds another value type.
    Failed<E> pass() const { return {error()}; }

private:
    std::variant<T, E> state_;
};

// Success with nothing to give, or the error.
template <class E>
class [[nodiscard]] Result<void, E> {
public:
    Result() = default;
    Result(E error) : error_(std::move(error)), failed_(true) {}
    Result(Failed<E> f) : error_(std::move(f.error)), failed_(true) {}

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const E& error() const { return error_; }
    Failed<E> pass() const { return {error_}; }

private:
    E error_{};
    bool failed_ = false;
};

}  // namespace plat
