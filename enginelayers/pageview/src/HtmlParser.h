#pragma once
// A small, tolerant HTML reader for the page templates and for the markup hosts put into
// innerHTML: elements with their id and style attributes, text with entities, <br>.
// Whitespace of the markup collapses as in HTML (kept inside <pre>); scripts, styles,
// objects, frames, comments and the head are dropped. Nothing is fetched or run.
#include <memory>
#include <string>
#include <vector>

#include "pageview/PageElement.h"

namespace pv::detail {

// Parses a whole document: the body's attributes go to body, its content becomes the body's
// children.
void ParseDocument(const std::wstring& html, CElement& body);
// Parses a fragment into new nodes (not yet in any tree).
std::vector<std::shared_ptr<Node>> ParseFragment(const std::wstring& html,
                                                 const std::shared_ptr<DocLink>& link);
// Decodes "&amp;", "&#20013;", "&#x4E2D;" ... in text.
std::wstring DecodeEntities(const std::wstring& text);

}  // namespace pv::detail
