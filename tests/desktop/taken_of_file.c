/* Prints the date taken of each file named, as the desktop library reads it: "PATH<TAB>RESULT" and
 * the Solar Hijri date and time when there is one. The first read's test runs it under strace. */
#include <stdio.h>
#include <string.h>

#include "persianfields_desktop.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    PfDesktopTaken taken;
    memset(&taken, 0, sizeof taken);
    taken.size = sizeof taken;
    const int32_t result = PfDesktopReadTaken(argv[i], strlen(argv[i]), &taken);
    printf("%s\t%d", argv[i], (int)result);
    if (result == PfDesktopDone) {
      printf("\t%04u/%02u/%02u %02u:%02u:%02u", taken.year, taken.month, taken.day, taken.hour, taken.minute,
             taken.second);
    }
    printf("\n");
  }
  return 0;
}
