// Prints what the reader gives for each file named: "FILE<TAB>DATE<TAB>OFFSET", the date as
// "YYYY:MM:DD HH:MM:SS" and the offset as "+HH:MM", "-" for none. Exit status 1 when a file
// cannot be opened.
#include <cstdio>
#include <string>

#include "photo_fixtures.h"
#include "taken/date_taken.h"

namespace {

class StdioSource final : public pf::taken::ByteSource {
 public:
  explicit StdioSource(std::FILE* file) : file_(file) {
    if (std::fseek(file_, 0, SEEK_END) == 0) size_ = static_cast<uint64_t>(std::ftell(file_));
  }
  uint64_t Size() const override { return size_; }
  bool ReadAt(uint64_t offset, void* into, size_t size) override {
    return std::fseek(file_, static_cast<long>(offset), SEEK_SET) == 0 && std::fread(into, 1, size, file_) == size;
  }

 private:
  std::FILE* file_;
  uint64_t size_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    std::FILE* file = std::fopen(argv[i], "rb");
    if (!file) {
      std::fprintf(stderr, "cannot open %s\n", argv[i]);
      status = 1;
      continue;
    }
    StdioSource source(file);
    static pf::taken::Scratch scratch;
    const auto date = pf::taken::ReadDateTaken(source, scratch);
    std::fclose(file);
    std::printf("%s\t%s\t%s\n", argv[i], pf::taken::fixtures::DateText(date).c_str(),
                pf::taken::fixtures::OffsetText(date).c_str());
  }
  return status;
}
