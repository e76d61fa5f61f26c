// Links one library whole; see morvalen_check_link in cmake/Layers.cmake.
int main() {
    return 0;
}
