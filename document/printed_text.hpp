#pragma once
// The texts of the shown items that printing, PDF and mail hand on: their
// printed lines with tags (task bullets as the user chose them), each tab
// written as blanks; printing and PDF also double every line end.

#include <string>
#include <vector>

#include "model/section.hpp"

namespace document {

// Three blanks a tab, every line end doubled.
std::u16string printedPageText(const std::vector<model::Section*>& shown);
// Four blanks a tab, line ends kept.
std::u16string printedMailText(const std::vector<model::Section*>& shown);

}  // namespace document
