// A part of the running platform's state. The start-up makes every part and sets it here for
// the program's run; a call into the platform outside that run is a fault, told and stopped in
// every build rather than a read through a null pointer.
#pragma once

namespace plat {

[[noreturn]] void state_part_missing(const char* part);

template <class Part>
struct CurrentPart {
    inline static Part* current = nullptr;
};

template <class Part>
Part& current_part(const char* name) {
    Part* const part = CurrentPart<Part>::current;
    if (!part) state_part_missing(name);
    return *part;
}

// Sets a part for as long as it lives: from the start-up's making it to its end.
template <class Part>
void set_current_part(Part* part) {
    CurrentPart<Part>::current = part;
}

}  // namespace plat
