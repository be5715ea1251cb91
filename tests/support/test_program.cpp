/*
 * Makes the test program, with its own resources and names, the default where linked.
 */
#include "test_program.h"

namespace plat {
extern const ResourceTable TestResources;  // support/test_resources.rc
}  // namespace plat

namespace support {

TestProgram default_program() { return {&plat::TestResources, {"platformtest", "platformtest", "Platform Test"}}; }

}  // namespace support
