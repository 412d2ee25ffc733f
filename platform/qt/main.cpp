/*
 * Linux entry point: the program name alone goes to a QtToolkit, on which the program then runs.
 */
#include "QtToolkit.h"
#include "Startup.h"

int main(int, char* argv[])
{
    shulin::QtToolkit toolkit(argv[0]);
    return shulin::RunProgram(toolkit);
}
