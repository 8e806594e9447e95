#pragma once
// The files that encrypt-file and decrypt-file do when given several: the FILEs named,
// with the folders among them walked under -r, each paired with its output.
#include "command_line.h"
#include "result_codes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sorvane::cli {

struct BatchItem {
    std::string input;
    std::string output;
    std::uint64_t size = 0; // as listed, for the progress bar
    // For a walked folder's entry, the length of the operand it was found under: past it
    // no link is followed when the input is opened, so that the walk stays in its tree.
    std::size_t tree_end = std::string::npos;
    // With an output folder, its name's length: no link is followed below it when the
    // output and its folders are made, so that no output is led out of it.
    std::size_t output_tree_end = std::string::npos;
    // An item that must not be done fails with this code and cause instead.
    std::int32_t refusal = result_success;
    std::string refusal_cause;
};

struct BatchList {
    std::vector<BatchItem> items;
    // Lines telling of entries left out: of a walk, or when encrypting, those encrypted
    // already.
    std::vector<std::string> skipped;
};

// The list in the order given, a folder's entries sorted by name. An output that is
// another item's input, or another item's output too, is refused: doing both would lose
// a file. Names are compared as given.
BatchList batch_list(const Invocation& invocation);

} // namespace sorvane::cli
