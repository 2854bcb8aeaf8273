// Writes lorehost's default profile, naming the object handler beside it,
// to the file given: the profile that is installed with the libraries.
#include <cstdio>
#include <string>

#include "host/api/host_api.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: lorehost_profile FILE\n", stderr);
    return 64;
  }
  const std::string text = lore::host::DefaultProfileText("loreobj.so");
  FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) {
    std::perror(argv[1]);
    return 73;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  if (std::fclose(out) != 0 || !written) {
    std::perror(argv[1]);
    return 74;
  }
  return 0;
}
