#pragma once
// Printing the command-line help, and the help topics the main window shows from the
// help archives beside the executable.

struct HelpDesc {
    const char* option;
    const char* description;
};

// The command-line options, ended by a record of two nulls.
extern const HelpDesc commandLineHelp[];

// Prints the header, a line break, one "\t<option>\t<description>" line per row and an
// empty line to standard output.
void printHelp(const char* header, const HelpDesc* table);
