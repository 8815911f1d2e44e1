// Sanitizer builds only: libraries that the window, GL and sound stacks load at run time stay
// mapped until exit, so that the leak checker can name the library a leftover allocation came
// from (lsan.supp lists the system libraries whose leftovers are theirs, not ours).
extern "C" int dlclose(void*) { return 0; }
