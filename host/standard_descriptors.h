// Standard input, output and error the program was started without. A file
// the program opens takes the lowest free descriptor, so with standard output
// closed a new output file would become descriptor 1, and every message would
// land in it. The program therefore fills each closed one of the three with
// /dev/null before it opens anything, as daemons and the core utilities do.
//
// /dev/null is opened to read only, in every place: reading a closed standard
// input finds its end, and writing to a closed standard output or error still
// fails (EBADF), as it did while it was closed. So the messages of a closed
// standard output go nowhere, and a stream asked for on it ("--out -") is
// refused rather than lost in /dev/null.
#pragma once

namespace cadhost {

// Fills each closed one of descriptors 0, 1 and 2; false when /dev/null
// cannot be opened.
bool fill_closed_standard_descriptors() noexcept;

}  // namespace cadhost
