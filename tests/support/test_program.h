// The program a virtual screen runs: its resources and its names. The platform's own tests
// run a test program with a resource table of its own and a name that is no product's, so
// that nothing of the saver is needed or found; the saver's tests run the saver.
#pragma once

#include "kernel/product.h"
#include "kernel/resources.h"

namespace support {

struct TestProgram {
    const plat::ResourceTable* resources = nullptr;
    plat::Product product;
};

// The program a virtual screen runs unless told: the test program (support/test_program.cpp)
// or the saver (support/saver_program.cpp), whichever the test links.
TestProgram default_program();

}  // namespace support
