/* For tests and test hosts: the messages HvCommon_Message was given since the last clear, each as
 * "source(line): text" without a time stamp, oldest first (the most recent 4096 are kept). */
#ifndef HVCOMMON_HVCOMMONTEST_H
#define HVCOMMON_HVCOMMONTEST_H

#include <stdint.h>

#include "HvCommon/HvCommon.h"

#ifdef __cplusplus
extern "C" {
#endif

HVCOMMON_API int32_t HvCommonTest_MessageCount(void);
/* Null when index is out of range; valid until the next message or clear. */
HVCOMMON_API const char* HvCommonTest_Message(int32_t index);
HVCOMMON_API void HvCommonTest_ClearMessages(void);

#ifdef __cplusplus
}
#endif

#endif
