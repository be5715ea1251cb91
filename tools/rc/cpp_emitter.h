// Writes the compiled resources as one C++ source defining a resource table of
// kernel/resources.h: plat::ProgramResources, or the platform's own tables.
#pragma once

#include <string>
#include <string_view>

#include "model.h"

namespace rc {

std::string emit_cpp(const Script& script, const Module& module, std::string_view table = "ProgramResources");

// A C++ string literal of the bytes: printable ASCII as it is, every other byte as a
// three-digit octal escape, which no following character can extend.
std::string cpp_literal(std::string_view bytes);

}  // namespace rc
