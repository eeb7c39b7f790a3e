#pragma once
// One quote request to the quote service over the system's internet client.

#include <string>

namespace quote {

// Sends one GET for the stock code (GBK bytes, sent as typed, cut at the first "#") and returns
// the reply text: the body up to its first NUL. Empty when the service cannot be reached, does
// not answer in time, or answers with a redirect that cannot be followed. Blocks the caller for
// at most about 2.5 seconds; a request still running then is cancelled.
std::string fetchQuoteText(const std::string& code);

// At the program's end, later requests fail at once and the internet session closes; requests the
// system still holds after they were given up are left to the process's end. Waits for nothing.
void installQuoteFetchEndHook();

}  // namespace quote
