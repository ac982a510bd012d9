// Nothing but a program to hang the data package on.
int main() {
    return 0;
}
