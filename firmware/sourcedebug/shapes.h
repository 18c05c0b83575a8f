/* Shapes and colours: the types a source-level debugger must show. */
#ifndef SOURCEDEBUG_SHAPES_H
#define SOURCEDEBUG_SHAPES_H

enum color { RED, GREEN = 5, BLUE };

struct point {
    int x;
    int y;
};

typedef struct point point_t;

struct shape {
    char name[6];
    enum color color;
    point_t corners[2];
    struct shape* next;
};

union word {
    unsigned short whole;
    unsigned char bytes[2];
};

typedef int (*shape_fn)(const struct shape* s);

int area(const struct shape* s);
long sum_four(long a, long b, long c, long d);
unsigned short checksum(const unsigned char* data, unsigned char length);

extern struct shape g_box;

#endif
