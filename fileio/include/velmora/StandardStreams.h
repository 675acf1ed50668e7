// Standard input, output and error as a program finds them: kept apart from the files it opens.
#pragma once

namespace velmora {

// Makes sure that descriptors 0, 1 and 2 are open, so that no file the program opens later can
// take one of their numbers and receive what is meant for standard output or error. A closed
// one is opened on /dev/null for the other direction (standard output for reading), so that
// using it fails with EBADF and is reported, instead of going somewhere or nowhere unseen.
// Call it first in main(). Returns false if /dev/null cannot be opened.
bool ReserveStandardDescriptors();

// At exit, flushes standard output; if that or an earlier write through stdio failed, prints
// "PROGRAM: cannot write to standard output: REASON" to standard error and ends the process
// with exit status 2, as a lost output is an error. `program` must outlive the process.
void ReportStandardOutputErrorsAtExit(const char* program);

}  // namespace velmora
