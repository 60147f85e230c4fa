/* Declares twice, defined in util.c and called from main.c. */
int twice(int n);
