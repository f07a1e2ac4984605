// A test module with two exports, found through GetProcAddress and called by the tests.
#define HELLO_EXPORT extern "C" __attribute__((visibility("default")))

HELLO_EXPORT int HelloAdd(int a, int b) { return a + b; }

static int g_calls = 0;

// Counts its calls: a module loaded twice is one module, with one counter.
HELLO_EXPORT int HelloCount() { return ++g_calls; }
