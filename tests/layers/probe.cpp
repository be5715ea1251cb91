// One include, named by the layer test that compiles this file with a target's own include
// folders: it shows which headers that target can reach.
#include PROBE_HEADER
