// The program each layer check links: nothing of its own, so every object of the layer it is
// linked with whole must find what it calls in that layer and the layers below it.
int main() {
    return 0;
}
