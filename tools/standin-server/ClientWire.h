#pragma once
// The client's side of the wire, for programs and tests that speak to the stand-in
// over a raw socket: the client's prelude in its order, whole elements read from a
// socket, the password answer to the server's salts (the server checks answers with
// it too).

#include "Wire.h"

#include <string>
#include <vector>

namespace standin {

// The elements of a client prelude as the client writes it for a password login of
// ansiUser (CP1251), from the signature to the end mark.
std::vector<Element> clientPreludeElements(const std::string& ansiUser);
std::string encodeElements(const std::vector<Element>& elements);

// H2 = H(H1 ":" salt2), H1 = H(user ":" salt1 ":" password): SHA-256 (16-byte salts)
// or MD5 (8-byte salts); user and password in CP1251.
std::string passwordAnswer(const std::string& ansiUser, const std::string& ansiPassword, const std::string& salt1,
                           const std::string& salt2);

// The next whole element from a socket; tag 0 when the stream ends or a read fails
// (the socket's receive time-out included).
Element readElementFrom(int fd);
bool sendAllTo(int fd, const std::string& bytes);

} // namespace standin
