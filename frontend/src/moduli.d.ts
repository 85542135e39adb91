// Stylesheets imported by the page's modules are bundled by esbuild into one file beside the script.
declare module "*.css";
