#pragma once
// The names and descriptions of the server's request codes, shown as hints in the
// developer tools' request list.

namespace core {

// The hint of a request code: its name, a line feed and its description; null for a
// code without a row.
const char* getRequestHint(int code);

} // namespace core
