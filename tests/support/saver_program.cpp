/*
 * Makes the saver the default program of tests that link it.
 */
#include "saver_program.h"

namespace support {

TestProgram default_program() { return saver_program(); }

}  // namespace support
