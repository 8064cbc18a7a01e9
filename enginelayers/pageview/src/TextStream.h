#pragma once
// Building the text stream of a subtree (see TextRange.h for what a position is).
#include <string>
#include <vector>

#include "pageview/PageNode.h"

namespace pv::detail {

// Walks root's subtree in document order, appending its positions to units. With a non-zero
// stamp, every node visited records its place (streamStamp, streamBegin, streamEnd).
void BuildStream(Node& root, std::vector<Unit>& units, unsigned stamp);
bool IsBreak(const Unit& u);
// The text of positions [begin, end): breaks as "\r\n" (asCrLf) or '\n'.
std::wstring StreamText(const std::vector<Unit>& units, int begin, int end, bool asCrLf);
// The block-level tags (line and block breaks in the stream).
bool IsBlockElement(const Node& node);

}  // namespace pv::detail
