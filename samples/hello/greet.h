/* greet.h: the greeting of the sample program. */
#ifndef GREET_H
#define GREET_H

#define GREETING_VERSION "1.0"

/* Prints the greeting for `name` and returns the number of characters printed. */
int greet(const char *name);

#endif
