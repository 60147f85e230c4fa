/* Declares the point and list node types and the three list functions. */
struct point {
    int x, y;
};

struct node {
    int value;
    struct node *next;
};

struct node *make_list(int count);
int list_length(const struct node *list);
int list_sum(const struct node *list);
