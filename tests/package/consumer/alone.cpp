// Includes nothing generated: an edit of the project does not rebuild it.
int answer() {
    return 42;
}
