// Returns the constant 1 and depends on no header.
int app() {
    return 1;
}
