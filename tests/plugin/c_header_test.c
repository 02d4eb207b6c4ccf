/* The exported header is plain C: a host written in C includes it, declares the callback and
 * reaches the records and codes. */
#include <stdio.h>
#include <string.h>

#include "persianfields.h"

static int32_t Progress(int32_t bytes) { return bytes < 0; }

int main(void) {
  CompareProgressCallback callback = Progress;
  DateValue date = {1403, 12, 30};
  TimeValue time = {23, 59, 59};
  unsigned char bytes[6];
  memcpy(bytes, &date, sizeof bytes);
  /* Three little-endian 16-bit numbers with no gap. */
  if (bytes[0] != (1403 & 0xFF) || bytes[2] != 12 || bytes[4] != 30) return 1;
  if (sizeof time != 6 || callback(5) != 0) return 1;
  if (TextCompareIndex != 10000 || FieldCount != 26 || WideString != 11 || CompareUnsupported != -3) return 1;
  (void)&ContentGetValueW; /* declared with C linkage */
  puts("the header compiles as C");
  return 0;
}
