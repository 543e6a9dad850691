/*
 * Hands the process arguments to Main and returns its result.
 */
#include "app/MainSUB.h"

int main(int argc, char** argv)
{
    return Main(argc, argv);
}
