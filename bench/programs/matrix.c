/* Floating-point work: the product of two 200x200 matrices of doubles. */
#include <stdio.h>

/* At 200 by 200, multiply performs 200^3 = 8,000,000 multiply-adds. */
#define N 200

static double a[N][N], b[N][N], c[N][N];

static void fill(void) {
    for (int i = 0; i < N; ++i) {
        for (int j = 0; j < N; ++j) {
            /* a takes values from 0 to 4.0 in steps of 0.25, and b takes values from -2.0 to 4.0
               in steps of 0.5. */
            a[i][j] = (i * 7 + j * 3) % 17 * 0.25;
            b[i][j] = (i * 5 + j * 11) % 13 * 0.5 - 2.0;
        }
    }
}

static void multiply(void) {
    for (int i = 0; i < N; ++i) {
        for (int j = 0; j < N; ++j) {
            double sum = 0;
            for (int k = 0; k < N; ++k)
                sum += a[i][k] * b[k][j];
            c[i][j] = sum;
        }
    }
}

static void report(void) {
    double trace = 0, total = 0;
    for (int i = 0; i < N; ++i) {
        trace += c[i][i];
        for (int j = 0; j < N; ++j)
            total += c[i][j];
    }
    /* The total sums every element of c, so the printed line depends on the whole product. */
    printf("trace %.3f total %.3f\n", trace, total);
}

int main(void) {
    fill();
    multiply();
    report();
    return 0;
}
