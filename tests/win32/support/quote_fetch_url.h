#pragma once
// The quote request for any http:// URL, which the program itself never makes: it asks only for
// quotes. The tests use it to reach a local service without a proxy. It is defined with the quote
// request, in quote/fetch_win32.cpp.

#include <string>

namespace quote {

// Sends one GET to the URL and returns the reply text, as fetchQuoteText does for a quote.
std::string fetchUrlText(const std::string& url);

}  // namespace quote
