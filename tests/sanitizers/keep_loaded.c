/* Preloaded into the program for the leak check at its exit
   (scripts/sanitize address): no library is unloaded. LeakSanitizer looks
   for pointers to what is still allocated in the memory of the libraries
   loaded at the end; the GL driver is unloaded as the display closes, and
   what only its globals still pointed to would then show as leaks, from
   code it can no longer name. */
int dlclose(void *handle) {
    (void)handle;
    return 0;
}
