/*
 * Builds a linked list by pushing each node at the head, so make_list(3) yields values 0, 1, 2
 * from head to tail; list_sum keeps its running total in ebx.
 */
#include <stdlib.h>
#include "shapes.h"

struct node *make_list(int count)
{
    struct node *head = NULL;
    while (count-- > 0) {
        struct node *item = malloc(sizeof *item);
        item->value = count;
        item->next = head;
        head = item;
    }
    return head;
}

int list_length(const struct node *list)
{
    return list ? 1 + list_length(list->next) : 0;
}

int list_sum(const struct node *list)
{
    register int total asm("ebx") = 0;
    for (; list; list = list->next)
        total += list->value;
    return total;
}
