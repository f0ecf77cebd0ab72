#pragma once

#include <string>
#include <string_view>

namespace tallux::server {

// Text put into the pages for people: &, <, >, " and ' become character
// references, so whatever a request or the database holds shows as text and
// never as markup (inside elements and quoted attributes alike).
std::string HtmlEscape(std::string_view text);

// The frame of such a page, UTF-8 and saying so: the document type, a head
// with <meta charset="utf-8"> and the (escaped) title, then body, which is
// markup already.
std::string HtmlPage(std::string_view title, std::string_view body);

}  // namespace tallux::server
