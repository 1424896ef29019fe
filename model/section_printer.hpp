#pragma once
// The printed form of lines, for printing, PDF export and mail: the written
// line, with each task's "- " replaced by the symbol the user chose for the
// outline's rows (done tasks and other tasks have a choice each).

#include <string>
#include <vector>

#include "model/section.hpp"

namespace model {

class SectionPrinter {
public:
    // Appends the printed line of the section. The choices are read afresh
    // for each task line.
    static void printSelfToString(const Section& section, std::u16string& string);
    // The printed lines of exactly these sections, in order; their children
    // are not added.
    static std::u16string printToString(const std::vector<const Section*>& sections);
};

}  // namespace model
