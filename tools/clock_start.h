// The tick count of a test tool or driver started at a chosen reading, so
// that a run can pass the 32-bit clock's sign bit (2^31) or its wrap to 0 in
// the part it checks. The game itself always reads the machine's clock.
#pragma once

namespace qortool {

// When QOR_CLOCK_START holds a reading (decimal, 0 to 4294967295), the tick
// count reads it now and runs on from there with the machine's clock. False,
// with a line on stderr after the program's name, when the value is not a
// reading; true otherwise (unset or empty: the machine's clock).
bool StartClockFromEnvironment(const char* program);

}  // namespace qortool
