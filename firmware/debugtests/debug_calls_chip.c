/* debug_calls for the chip's own instruction timing, where taking the interrupt and running the
   handler takes about 200 states: an interrupt every 1000 states leaves the interrupted code
   time to go on. */
#define TIMER_PERIOD 1000
#include "debug_calls.c"
