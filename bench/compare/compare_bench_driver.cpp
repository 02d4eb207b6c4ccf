// Benchmark driver for "Compare as text" (Linux). One job per run, timed by the caller:
//
//   compare_bench_driver plugin A B      the real ContentCompareFilesW of libpersianfields.so
//                                        beside this program, loaded with dlopen; prints its result
//   compare_bench_driver bare A B [N]    N-byte read()s of both files (default 32768) and memcmp:
//                                        the limit for reads of that size
//   compare_bench_driver walk PASS A B   the comparison itself over read()s of the files, with the
//                                        careful pass forced to PASS (portable, avx2 or fastest)
//   compare_bench_driver bytewalk A B    the careful pass walked one byte at a time, from the
//                                        start, over the same reads: the slow, obvious form
//   compare_bench_driver make-text OUT BYTES SEED   text with lines of 20 to 120 bytes, LF ends
//   compare_bench_driver crlf IN OUT     IN with every LF turned into CR LF
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "compare/text_compare.h"
#include "plugin_api.h"

namespace {

// The comparison's own read size, for the byte walk; the bare loop takes its size from the caller.
constexpr uint32_t kRead = pf::kCompareReadBytes;

int Fail(const char* what) {
  std::fprintf(stderr, "compare_bench_driver: %s\n", what);
  return 2;
}

int OpenOrDie(const char* path) {
  const int fd = open(path, O_RDONLY);
  if (fd < 0) {
    std::perror(path);
    std::exit(2);
  }
  posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  return fd;
}

int32_t Silent(int32_t) { return 0; }

int RunPlugin(const char* a, const char* b) {
  const pf::host::PluginApi& api = pf::bench::Api(2, "compare_bench_driver: ");
  // Paths here are ASCII, so widening byte by byte is enough.
  const std::u16string first(a, a + std::strlen(a));
  const std::u16string second(b, b + std::strlen(b));
  const int32_t result =
      api.CompareFilesW(Silent, TextCompareIndex, first.c_str(), second.c_str(), nullptr);
  std::printf("%d\n", result);
  return 0;
}

int RunBare(const char* a, const char* b, const char* bytes_text) {
  const size_t piece = bytes_text != nullptr ? std::strtoul(bytes_text, nullptr, 10) : 32768;
  if (piece == 0 || piece > (size_t{1} << 30)) return Fail("bad read size");
  const int fa = OpenOrDie(a);
  const int fb = OpenOrDie(b);
  std::vector<char> x(piece), y(piece);
  int same = 1;
  for (;;) {
    const ssize_t na = read(fa, x.data(), piece);
    const ssize_t nb = read(fb, y.data(), piece);
    if (na != nb || na < 0) {
      same = 0;
      break;
    }
    if (na == 0) break;
    if (std::memcmp(x.data(), y.data(), static_cast<size_t>(na)) != 0) {
      same = 0;
      break;
    }
  }
  close(fa);
  close(fb);
  std::printf("%d\n", same);
  return 0;
}

pf::SourceRead ReadFd(void* context, uint8_t* into, uint32_t max, uint32_t* count) {
  const ssize_t n = read(*static_cast<int*>(context), into, max);
  if (n < 0) return pf::SourceRead::kFailed;
  *count = static_cast<uint32_t>(n);
  return pf::SourceRead::kBytes;
}
uint32_t NoTime(void*) { return 0; }

// The comparison over plain read()s, its careful pass forced to one form: the forms side by side.
int RunWalk(const char* pass_name, const char* a, const char* b) {
  const std::string name = pass_name;
  const pf::WalkPass pass = name == "portable" ? pf::WalkPass::kPortable
                            : name == "avx2"   ? pf::WalkPass::kAvx2
                                               : pf::WalkPass::kFastest;
  if (!pf::ForceWalkPass(pass)) return Fail("this processor cannot run that pass");
  int fd[2] = {OpenOrDie(a), OpenOrDie(b)};
  std::vector<uint8_t> one(pf::kCompareBufferBytes), two(pf::kCompareBufferBytes);
  const pf::CompareSeam seam = {
      {&fd[0], ReadFd, nullptr}, {&fd[1], ReadFd, nullptr}, {nullptr, NoTime}, {nullptr, nullptr}};
  const int32_t result = pf::CompareTextStreams(seam, one.data(), two.data());
  close(fd[0]);
  close(fd[1]);
  std::printf("%d\n", result);
  return 0;
}

// The careful pass as the rules state it, one byte per step, over the same buffers and reads.
int RunByteWalk(const char* a, const char* b) {
  const int fd[2] = {OpenOrDie(a), OpenOrDie(b)};
  std::vector<uint8_t> buffer[2] = {std::vector<uint8_t>(2 * kRead), std::vector<uint8_t>(2 * kRead)};
  uint32_t pending[2] = {0, 0};
  bool ended[2] = {false, false};
  bool cr[2] = {false, false};
  int result = 1;
  for (;;) {
    for (int s = 0; s < 2; ++s) {
      if (ended[s] || pending[s] >= kRead) continue;
      const ssize_t n = read(fd[s], buffer[s].data() + pending[s], kRead);
      if (n < 0) return Fail("read failed");
      pending[s] += static_cast<uint32_t>(n);
      ended[s] = n == 0;
    }
    uint32_t i = 0, j = 0;
    const uint8_t* p = buffer[0].data();
    const uint8_t* q = buffer[1].data();
    while (i < pending[0] && j < pending[1]) {
      if (cr[0] && p[i] == 10) {
        ++i;
        cr[0] = false;
      } else if (cr[1] && q[j] == 10) {
        ++j;
        cr[1] = false;
      } else {
        if (p[i] != q[j]) {
          if ((p[i] == 13 && q[j] == 10) || (p[i] == 10 && q[j] == 13)) {
            result = 100;
          } else {
            result = 0;
            break;
          }
        }
        cr[0] = p[i++] == 13;
        cr[1] = q[j++] == 13;
      }
    }
    if (result == 0) break;
    std::memmove(buffer[0].data(), p + i, pending[0] - i);
    std::memmove(buffer[1].data(), q + j, pending[1] - j);
    pending[0] -= i;
    pending[1] -= j;
    if (pending[0] != 0 && pending[1] != 0) continue;
    if ((pending[0] == 0 && !ended[0]) || (pending[1] == 0 && !ended[1])) continue;
    const int other = pending[0] == 0 ? 1 : 0;
    const bool passes = pending[other] == 0 ||
                        (pending[other] == 1 && cr[other] && buffer[other][0] == 10);
    if (!passes) {
      result = 0;
      break;
    }
    if (ended[other]) break;
  }
  close(fd[0]);
  close(fd[1]);
  std::printf("%d\n", result);
  return 0;
}

int MakeText(const char* out, const char* bytes_text, const char* seed_text) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz      ABCDEFGHIJ0123456789,.;";
  const uint64_t bytes = std::strtoull(bytes_text, nullptr, 10);
  std::mt19937_64 rng(std::strtoull(seed_text, nullptr, 10));
  FILE* f = std::fopen(out, "wb");
  if (f == nullptr) return Fail("cannot create the text file");
  std::string line;
  uint64_t written = 0;
  while (written < bytes) {
    const uint64_t r = rng();
    // A line of 20 to 120 bytes, its LF included.
    const size_t length = 20 + static_cast<size_t>(r % 101);
    line.resize(length);
    uint64_t bits = rng();
    for (size_t k = 0; k + 1 < length; ++k) {
      if (k % 10 == 0) bits = rng();
      line[k] = kLetters[(bits & 0x3F) % (sizeof kLetters - 1)];
      bits >>= 6;
    }
    line[length - 1] = '\n';
    std::fwrite(line.data(), 1, length, f);
    written += length;
  }
  return std::fclose(f) == 0 ? 0 : Fail("cannot write the text file");
}

int ToCrLf(const char* in, const char* out) {
  FILE* src = std::fopen(in, "rb");
  FILE* dst = std::fopen(out, "wb");
  if (src == nullptr || dst == nullptr) return Fail("cannot open the files to convert");
  std::vector<char> piece(1 << 20);
  std::vector<char> converted;
  size_t n;
  while ((n = std::fread(piece.data(), 1, piece.size(), src)) > 0) {
    converted.clear();
    for (size_t k = 0; k < n; ++k) {
      if (piece[k] == '\n') converted.push_back('\r');
      converted.push_back(piece[k]);
    }
    std::fwrite(converted.data(), 1, converted.size(), dst);
  }
  std::fclose(src);
  return std::fclose(dst) == 0 ? 0 : Fail("cannot write the converted file");
}

}  // namespace

int main(int argc, char** argv) {
  const std::string job = argc > 1 ? argv[1] : "";
  if (job == "plugin" && argc == 4) return RunPlugin(argv[2], argv[3]);
  if (job == "bare" && (argc == 4 || argc == 5))
    return RunBare(argv[2], argv[3], argc == 5 ? argv[4] : nullptr);
  if (job == "walk" && argc == 5) return RunWalk(argv[2], argv[3], argv[4]);
  if (job == "bytewalk" && argc == 4) return RunByteWalk(argv[2], argv[3]);
  if (job == "make-text" && argc == 5) return MakeText(argv[2], argv[3], argv[4]);
  if (job == "crlf" && argc == 4) return ToCrLf(argv[2], argv[3]);
  std::fprintf(stderr,
               "usage: compare_bench_driver plugin|bytewalk A B\n"
               "       compare_bench_driver bare A B [READ_BYTES]\n"
               "       compare_bench_driver walk portable|avx2|fastest A B\n"
               "       compare_bench_driver make-text OUT BYTES SEED\n"
               "       compare_bench_driver crlf IN OUT\n");
  return 2;
}
