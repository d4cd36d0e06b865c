/*
 * Holds the program's version as a string constant.
 */
namespace app {
const char* kVersion = "0.1.0";
}
