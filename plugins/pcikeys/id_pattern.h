// Wildcard matching of device hardware and compatible IDs against the patterns of the cards we
// read, such as "PCI\VEN_1131&DEV_713*".
#pragma once

namespace kavrel {

// True when id matches pattern, letters compared without regard to case. '*' stands for any run
// of characters; a segment between two stars is taken at its first occurrence in what remains.
bool MatchIdPattern(const char* id, const char* pattern);

}  // namespace kavrel
