/* Floating point: printf with %f, %e and %g in many widths and precisions, the
   math library, and conversions from text. */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

int main(void) {
    /* The values reach from zero and tiny fractions to very large magnitudes and sit on rounding
       edges; for instance -9.999999 under %.2f rounds to -10.00, and %g switches to exponent form
       for 1e-10 and 6.02214076e23. */
    const double values[] = {0.0, 1.0, -1.5, 3.14159265358979, 2.0 / 3.0, 1234567.891, 0.000123456, 1e-10,
                             6.02214076e23, -9.999999, 0.5, 100.0};
    for (unsigned i = 0; i < sizeof values / sizeof values[0]; ++i) {
        const double v = values[i];
        printf("[%f] [%.2f] [%10.3f] [%-10.1f|] [%e] [%.3E] [%g] [%.10g] [%G] [%+.4g]\n", v, v, v, v, v, v, v, v,
               v, v);
    }
    /* %08.3f pads after the sign, giving "-003.142"; %#.0f keeps the point, giving "2."; %.0e
       gives "1e+04"; %% prints one percent sign. */
    printf("%5.1f%% done, %08.3f, %#.0f, %.0e\n", 99.5, -3.14159, 2.0, 12345.0);
    printf("sqrt %.12f pow %.6f exp %.9g log %.9g log10 %.6f\n", sqrt(2.0), pow(2.0, 0.5), exp(1.0), log(10.0),
           log10(12345.0));
    printf("sin %.9f cos %.9f tan %.9f atan2 %.9f\n", sin(0.5), cos(0.5), tan(0.5), atan2(1.0, -1.0));
    printf("floor %.1f ceil %.1f fabs %.1f fmod %.3f\n", floor(-2.5), ceil(-2.5), fabs(-7.0), fmod(10.5, 3.0));
    double whole;
    double fraction = modf(-3.75, &whole);
    int exponent;
    double mantissa = frexp(48.0, &exponent);
    printf("modf %.2f %.2f frexp %.4f %d ldexp %.1f\n", fraction, whole, mantissa, exponent, ldexp(0.75, 4));
    printf("atof %.4f strtod %.6g\n", atof("  -12.5e1xyz"), strtod("0.001953125", NULL));
    double sum = 0;
    /* The sum of 1/i² approaches π²/6 (about 1.6449); stopping at 1000 terms leaves it near
       1.6439, so the exit code (int)(sum * 10) is 16. */
    for (int i = 1; i <= 1000; ++i)
        sum += 1.0 / (i * (double)i);
    printf("series %.12f\n", sum);
    float f = 1.0f / 3.0f;
    printf("float %.8f %g\n", f, f * 3.0f);
    double a, b;
    /* sscanf returns the number of conversions made, so the line prints only when both doubles
       were read. */
    if (sscanf("3.5 -0.25e2", "%lf %lf", &a, &b) == 2)
        printf("scanned %.3f %.3f\n", a, b);
    return (int)(sum * 10);
}
