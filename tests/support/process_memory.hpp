#pragma once

namespace zantic::test {

/// The value of a line "<key>: <n> kB" of /proc/self/status (e.g. "VmRSS:"),
/// in MB; -1 when there is no such line.
double StatusMegabytes(const char* key);

}  // namespace zantic::test
