// Real header: shellapi.h of the Windows SDK, which spells NIIF_ICON_MASK and NIIF_LARGE_ICON so
// and defines NIIF_RESPECT_QUIET_TIME; Wine's spells the first two NIIF_ICONMASK and NIIF_LARGEICON
// and lacks the third.
#include_next <shellapi.h>
#ifndef NIIF_ICON_MASK
#define NIIF_ICON_MASK 0x0000000F
#endif
#ifndef NIIF_LARGE_ICON
#define NIIF_LARGE_ICON 0x00000020
#endif
#ifndef NIIF_RESPECT_QUIET_TIME
#define NIIF_RESPECT_QUIET_TIME 0x00000080
#endif
