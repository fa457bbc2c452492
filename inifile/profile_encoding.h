// The byte encodings a settings file comes in. Windows editors save "Unicode"
// text as UTF-16 with a byte-order mark, and the profile functions read and
// write such a file in UTF-16; IniText edits bytes, so a UTF-16 file is turned
// into UTF-8 for the edit and back into its own encoding for the write.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace veldran {

enum class ProfileEncoding {
  Bytes,    // no UTF-16 mark: a code page or UTF-8 (its mark kept), edited as it is
  Utf16Le,  // mark FF FE
  Utf16Be,  // mark FE FF
};

// A text marked as one encoding that does not hold it; what() says what is
// wrong, to follow the file's name in a message.
class EncodingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ProfileText {
  ProfileEncoding encoding = ProfileEncoding::Bytes;
  // The bytes as they are for Bytes; else the text in UTF-8, without the mark.
  std::string text;
};

// Throws EncodingError for a text marked as UTF-16 that is not valid UTF-16
// (an odd number of bytes, a lone surrogate), and for one marked as UTF-32,
// which the profile functions do not read either.
ProfileText DecodeProfile(std::string bytes);

// The inverse of DecodeProfile, the mark included: a decoded file encodes back
// to the same bytes. Throws EncodingError when a UTF-16 profile's text is not
// valid UTF-8 (a decoded text edited by IniText always is).
std::string EncodeProfile(const ProfileText& profile);

}  // namespace veldran
